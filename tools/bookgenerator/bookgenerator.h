#pragma once

#include "bookdb/bookrow.h"

#include <QList>

/// \brief Generates the text of the Trevokan writings, the book the reader ships.
///
/// The output depends on scale alone and is byte-identical on every machine
/// (a fixed-seed generator of its own, no library randomness, no floating
/// point). Scale 1 is the shipped book: about 1,500 sections on pages 3..257.
/// A larger scale gives a book that many times larger with the same shape:
/// the same pages, each holding that many times more sections, the same
/// proportion of long sections and of sections naming each topic word.
/// A scale below 1 gives an empty list. Rows are numbered 1..N; notes are NULL.
QList<BookRow> generateBook(int scale = 1);
