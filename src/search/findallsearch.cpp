/*
 * Runs searches on one background thread, which keeps the book open between them, and hands
 * results in batches to the owner's thread. start() leaves a request in Shared; run() takes it,
 * and search() reads the book in growing portions, posting each batch as a queued call to
 * deliver(). Each start or cancel raises the serial number, which makes the running search stop
 * and deliver() drop batches already queued. The destructor joins the thread, so the owner
 * outlives it.
 */
#include "search/findallsearch.h"

#include "bookdb/sectionscan.h"
#include "search/findtext.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

/// Places that fill the list's first screen, and then some.
constexpr qsizetype FirstBatchPlaces = 60;
/// Sections read from the book in one go: few at first, for a quick first
/// screen, then more, for the count.
constexpr int FirstReadSections = 48;
// Each read asks for four times as many as the last up to this: 48, 192, 768, 3072, 4096.
constexpr int LongestReadSections = 4096;
/// How often a long search reports.
constexpr qint64 ReportEveryMs = 100;

struct Request {
    quint64 serial = 0;
    QString path;
    QString findText;
    std::optional<Keyset> scope;
};

} // namespace

struct FindAllSearch::Shared {
    std::mutex lock;
    std::condition_variable wake;
    // One slot, guarded by lock: a newer request replaces one the thread has not taken yet.
    std::optional<Request> waiting;
    std::atomic<bool> quit{false};
    /// The book may have been replaced: the next search opens it anew.
    std::atomic<bool> reopen{false};
    /// The latest search asked for; an older one stops when it sees this change.
    std::atomic<quint64> latest{0};
    /// The search the thread runs now (the thread's own).
    quint64 current = 0;
    std::thread thread;

    void run(FindAllSearch *owner);
    void search(const Request &request, SectionScan &scan, QString &openPath, FindAllSearch *owner);
};

void FindAllSearch::Shared::run(FindAllSearch *owner)
{
    SectionScan scan;
    QString openPath;
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> held(lock);
            // The condition is tested before sleeping, so a request left before the thread got
            // here is not missed.
            wake.wait(held, [this] { return quit || waiting.has_value(); });
            if (quit)
                return;
            request = std::move(*waiting);
            waiting.reset();
        }
        // Called with the lock released, so start() and cancel() need not wait for a running
        // search.
        search(request, scan, openPath, owner);
    }
}

void FindAllSearch::Shared::search(const Request &request, SectionScan &scan, QString &openPath, FindAllSearch *owner)
{
    const quint64 serial = request.serial;
    current = serial;
    // Compares with the member current, not the local serial: the scan keeps this closure across
    // searches while the book stays open, and must judge the search running then.
    const auto stale = [this] { return latest.load() != current || quit.load(); };
    const auto send = [&](Batch batch) {
        if (stale())
            return;
        QMetaObject::invokeMethod(
            owner, [owner, serial, batch = std::move(batch)]() mutable { owner->deliver(serial, std::move(batch)); },
            Qt::QueuedConnection);
    };

    Batch batch;
    // An empty text still gets a finished batch, so that deliver() clears m_running.
    if (request.findText.isEmpty()) {
        batch.finished = true;
        send(std::move(batch));
        return;
    }
    // Closing makes the test below open the book again even when the path is the same; exchange
    // clears the flag in the same step.
    if (reopen.exchange(false))
        scan.close();
    if (!scan.isOpen() || openPath != request.path) {
        QString error;
        if (!scan.open(request.path, &error)) {
            openPath.clear();
            batch.error = error;
            batch.finished = true;
            send(std::move(batch));
            return;
        }
        openPath = request.path;
        scan.setStopWhen(stale);
    }

    const LikePattern pattern(request.findText);
    const Criteria criteria = findCriteria(request.findText);
    qsizetype listed = 0;
    bool firstSent = false;
    std::optional<qint64> after;
    int readCount = FirstReadSections;
    QElapsedTimer sinceSent;
    sinceSent.start();
    for (;;) {
        if (stale())
            return;
        const SectionScan::Batch read = scan.next(criteria, after, readCount);
        // A newer request may have come during the read; its result is then dropped before it can
        // pass for an error or the end of the book.
        if (stale())
            return;
        if (!read.ok) {
            batch.error = read.error;
            batch.finished = true;
            send(std::move(batch));
            return;
        }
        for (const SectionScan::Section &section : read.sections) {
            // Sections outside the scope are dropped only after reading, so they still count
            // towards the size of the read that decides whether the book is finished.
            if (request.scope && request.scope->indexOf(section.id) < 0)
                continue;
            const std::vector<LikePattern::Span> spans = findall::spansInBody(pattern, section.body);
            if (spans.empty())
                continue;
            ++batch.sectionCount;
            batch.placeCount += qsizetype(spans.size());
            for (const LikePattern::Span &span : spans) {
                // Only the list stops here, not the count: with 9,990 listed, a section with 25
                // places adds 10 rows and 25 to placeCount.
                if (listed >= findall::ListLimit)
                    break;
                batch.places.append(findall::place(section.id, section.page, section.body, span));
                ++listed;
            }
        }
        if (!read.sections.isEmpty())
            after = read.sections.constLast().id;
        // A short read means the end. If exactly as many come back as were asked for, one more
        // read is needed to find out.
        batch.finished = read.sections.size() < readCount;
        if (batch.finished || (!firstSent && listed >= FirstBatchPlaces) || sinceSent.elapsed() >= ReportEveryMs) {
            Batch sent = batch;
            // Only the places are cleared. The two counts run on, so each batch carries new places
            // but totals for the whole search so far.
            batch.places.clear();
            send(std::move(sent));
            firstSent = true;
            sinceSent.restart();
        }
        if (batch.finished)
            return;
        readCount = std::min(readCount * 4, LongestReadSections);
    }
}

FindAllSearch::FindAllSearch(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->thread = std::thread([shared = m_shared, owner = this] { shared->run(owner); });
}

FindAllSearch::~FindAllSearch()
{
    {
        const std::lock_guard<std::mutex> held(m_shared->lock);
        // Set under the lock although atomic: otherwise the thread could test its condition, miss
        // the change and fall asleep after the notification.
        m_shared->quit = true;
    }
    m_shared->wake.notify_all();
    m_shared->thread.join();
}

void FindAllSearch::start(const QString &path, const QString &findText, const std::optional<Keyset> &scope)
{
    m_running = true;
    {
        const std::lock_guard<std::mutex> held(m_shared->lock);
        m_shared->latest = ++m_serial;
        m_shared->waiting = Request{m_serial, path, findText, scope};
    }
    m_shared->wake.notify_all();
}

// A search already past its opening step keeps the book it has; the flag waits for the next one.
void FindAllSearch::reopenBook() { m_shared->reopen = true; }

void FindAllSearch::cancel()
{
    m_running = false;
    const std::lock_guard<std::mutex> held(m_shared->lock);
    // A new serial with no request behind it stops the running search and disowns its queued
    // batches.
    m_shared->latest = ++m_serial;
    m_shared->waiting.reset();
}

void FindAllSearch::deliver(quint64 serial, Batch batch)
{
    if (serial != m_serial)
        return;
    // Cleared before the signal, so a slot that starts another search does not have its m_running
    // overwritten.
    if (batch.finished)
        m_running = false;
    Q_EMIT batchFound(batch);
}
