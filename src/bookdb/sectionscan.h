#pragma once

#include "bookdb/criteria.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

/// \brief Reads the sections that meet a search, in reading order, a batch at
/// a time, through a connection of its own that only reads: it may live on a
/// helper thread while the window's connection goes on reading and writing.
///
/// The search is narrowed by the body index while the index matches the
/// book's text, as the book's own finds are; the sections are the same
/// either way.
class SectionScan {
public:
    SectionScan();
    ~SectionScan();
    SectionScan(const SectionScan &) = delete;
    SectionScan &operator=(const SectionScan &) = delete;

    /// Opens the book at \a path for reading (closing one open before); false
    /// with the reason in \a error when it cannot be read.
    bool open(const QString &path, QString *error);
    void close();
    bool isOpen() const;

    /// Asked now and then while a batch is read: true stops it, and the batch
    /// then fails.
    void setStopWhen(std::function<bool()> stop);

    struct Section {
        qint64 id = 0;
        int page = 0;
        QString body;
    };
    struct Batch {
        bool ok = false;
        QList<Section> sections;
        QString error;
    };
    /// Up to \a limit sections with an ID above \a afterId (all when none is
    /// given) that meet \a criteria, in ID order. Fewer than \a limit means
    /// there are no more.
    Batch next(const Criteria &criteria, std::optional<qint64> afterId, int limit);

private:
    struct Open;
    std::unique_ptr<Open> m_open;
    std::function<bool()> m_stop;
};
