#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>

// Shared by the start-up probes: installed on the application, it watches every
// paint; when the widget it waits for has painted for the first time, prints the milliseconds since the moment given on
// the command line (CLOCK_MONOTONIC nanoseconds, taken by the benchmark just before it started the process) and the
// process's peak resident memory in kB, then quits.
class FirstPaint : public QObject {
public:
    FirstPaint(qint64 startedNs, std::function<bool(QObject *)> ready, QObject *parent = nullptr)
        : QObject(parent)
        , m_startedNs(startedNs)
        , m_ready(std::move(ready))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done && m_ready(watched)) {
            m_done = true;
            // Report once the paint has been handled.
            QTimer::singleShot(0, [this] { report(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        qint64 peakKb = 0;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    peakKb = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        std::printf("%.3f %lld\n", double(nowNs - m_startedNs) / 1e6, static_cast<long long>(peakKb));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    qint64 m_startedNs;
    std::function<bool(QObject *)> m_ready;
    bool m_done = false;
};
