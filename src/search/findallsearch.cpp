#include "search/findallsearch.h"

#include "app/workpool.h"
#include "bookdb/sectionscan.h"
#include "search/findtext.h"

#include <QElapsedTimer>
#include <QPromise>
#include <QScopeGuard>
#include <QtConcurrentRun>
#include <atomic>
#include <mutex>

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
    QString path;
    QString findText;
    std::optional<Keyset> scope;
};

} // namespace

/// What the searches share: the connection, kept open from one search to the next.
struct FindAllSearch::Shared {
    /// Held by the search that reads through the connection. A search waits
    /// here only for one cancelled before it, which lets go within a step of
    /// the engine; so pool threads one after another use the connection, never
    /// two at once.
    std::mutex reading;
    SectionScan scan;
    QString openPath;
    /// The book may have been replaced: the next search opens it anew.
    std::atomic<bool> reopen{false};

    void search(QPromise<Batch> &promise, const Request &request);
};

void FindAllSearch::Shared::search(QPromise<Batch> &promise, const Request &request)
{
    // A batch added once the search is cancelled is dropped by the promise.
    const auto send = [&promise](Batch batch) { promise.addResult(std::move(batch)); };

    Batch batch;
    if (request.findText.isEmpty()) {
        batch.finished = true;
        send(std::move(batch));
        return;
    }
    const std::lock_guard<std::mutex> held(reading);
    if (promise.isCanceled())
        return;
    scan.setStopWhen([&promise] { return promise.isCanceled(); });
    const auto forgetPromise = qScopeGuard([this] { scan.setStopWhen({}); });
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
        if (promise.isCanceled())
            return;
        const SectionScan::Batch read = scan.next(criteria, after, readCount);
        if (promise.isCanceled())
            return;
        if (!read.ok) {
            batch.error = read.error;
            batch.finished = true;
            send(std::move(batch));
            return;
        }
        for (const SectionScan::Section &section : read.sections) {
            if (request.scope && request.scope->indexOf(section.id) < 0)
                continue;
            const std::vector<LikePattern::Span> spans = findall::spansInBody(pattern, section.body);
            if (spans.empty())
                continue;
            ++batch.sectionCount;
            batch.placeCount += qsizetype(spans.size());
            for (const LikePattern::Span &span : spans) {
                if (listed >= findall::ListLimit)
                    break;
                batch.places.append(findall::place(section.id, section.page, section.body, span));
                ++listed;
            }
        }
        if (!read.sections.isEmpty())
            after = read.sections.constLast().id;
        batch.finished = read.sections.size() < readCount;
        if (batch.finished || (!firstSent && listed >= FirstBatchPlaces) || sinceSent.elapsed() >= ReportEveryMs) {
            Batch sent = batch;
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
    connect(&m_watcher, &QFutureWatcherBase::resultsReadyAt, this, &FindAllSearch::takeBatches);
}

FindAllSearch::~FindAllSearch()
{
    // No search outlives the object that started it; a cancelled one stops
    // within a step of the engine, and one not begun yet is not begun at all.
    dropSearch();
    for (QFuture<Batch> &search : m_stopping)
        search.waitForFinished();
}

void FindAllSearch::start(const QString &path, const QString &findText, const std::optional<Keyset> &scope)
{
    m_running = true;
    dropSearch();
    m_search = QtConcurrent::run(
        workPool(), [shared = m_shared, request = Request{path, findText, scope}](QPromise<Batch> &promise) {
            shared->search(promise, request);
        });
    m_watcher.setFuture(m_search);
}

// A search already past its opening step keeps the book it has; the flag waits for the next one.
void FindAllSearch::reopenBook() { m_shared->reopen = true; }

void FindAllSearch::cancel()
{
    m_running = false;
    dropSearch();
}

void FindAllSearch::dropSearch()
{
    ++m_serial;
    // Batches the watcher still holds for the search are dropped with it.
    m_watcher.setFuture(QFuture<Batch>());
    m_stopping.removeIf([](const QFuture<Batch> &search) { return search.isFinished(); });
    if (!m_search.isValid() || m_search.isFinished())
        return;
    m_search.cancel();
    m_stopping.append(m_search);
}

void FindAllSearch::takeBatches(int begin, int end)
{
    const quint64 serial = m_serial;
    for (int index = begin; index < end && serial == m_serial; ++index) {
        const Batch batch = m_search.resultAt(index);
        if (batch.finished)
            m_running = false;
        Q_EMIT batchFound(batch);
    }
}
