#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

/// \brief Collects what the program logs in its own category ("trevok") while
/// it lives; every other message goes on to the handler installed before it
/// (QtTest's own). One at a time.
class LogCapture {
public:
    LogCapture()
    {
        const QMutexLocker lock(&s_mutex);
        s_current = this;
        m_previous = qInstallMessageHandler(handle);
    }
    ~LogCapture()
    {
        const QMutexLocker lock(&s_mutex);
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    /// The messages so far, oldest first.
    QStringList messages() const
    {
        const QMutexLocker lock(&s_mutex);
        return m_messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler forward = nullptr;
        {
            const QMutexLocker lock(&s_mutex);
            if (!s_current)
                return;
            if (qstrcmp(context.category, "trevok") == 0) {
                s_current->m_messages.append(message);
                return;
            }
            forward = s_current->m_previous;
        }
        if (forward)
            forward(type, context, message);
    }

    inline static QMutex s_mutex;
    inline static LogCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};
