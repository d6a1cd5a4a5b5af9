#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

/// \brief A real X server of the test's own (Xvfb), and the tools a person's
/// hands are replaced by: xdotool for keyboard and mouse, xclip for the clipboard.
class XSession {
public:
    ~XSession();

    /// Starts the server; false (with the reason in error()) when it cannot run here.
    bool start();
    QString error() const { return m_error; }

    /// The environment of a fresh user on this display: HOME and the XDG folders under home.
    QProcessEnvironment environment(const QString &home) const;

    /// Runs a tool on this display to its end and returns what it printed, trimmed.
    QString run(const QString &program, const QStringList &arguments, const QString &input = QString()) const;
    /// The same, with what it printed exactly as printed.
    QByteArray runRaw(const QString &program, const QStringList &arguments) const;

    /// The first window whose name matches the pattern, once it is there (empty after the timeout).
    QString waitForWindow(const QString &namePattern, int timeoutMs = 60000) const;
    QString windowName(const QString &window) const;
    /// Gives the window the keyboard focus (there is no window manager to do it).
    void focus(const QString &window) const;
    /// The window that has the keyboard focus.
    QString focusedWindow() const;
    /// The screen's top windows from the bottom of the stack to its top.
    QStringList stackingOrder() const;
    /// Presses keys as xdotool names them ("ctrl+x", "Return", "shift+F1").
    void key(const QString &keys) const;
    /// Types text as a person would.
    void type(const QString &text) const;
    /// The clipboard's text, exactly as it holds it.
    QString clipboard() const;

    static bool toolsPresent();

private:
    QProcess m_server;
    QString m_display;
    QString m_error;
};
