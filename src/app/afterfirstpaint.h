#pragma once

#include <functional>

class QWidget;

/// Runs action once the widget has painted for the first time, after that
/// paint has reached the screen: work that can wait for the first look at the
/// window does not hold it back. The action is dropped with the widget.
void runAfterFirstPaint(QWidget *widget, std::function<void()> action);
