// Keeps the log lines written while it lives, each with its category, instead of printing them.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tarvolin {

class LogCapture
{
public:
    LogCapture() : m_previous(qInstallMessageHandler(&keep)) { lines().clear(); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // "category: text" per line, in the order written.
    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }

private:
    static void keep(QtMsgType, const QMessageLogContext &context, const QString &text)
    {
        lines().append(QString::fromLatin1(context.category ? context.category : "") + QStringLiteral(": ") + text);
    }

    QtMessageHandler m_previous;
};

} // namespace tarvolin
