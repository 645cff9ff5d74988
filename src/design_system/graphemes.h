// Text counted the way a reader sees it: in grapheme clusters (a letter with its accents, a
// flag, an emoji sequence each count as one).
#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

class QLineEdit;
class QPlainTextEdit;

namespace tarvolin {

int graphemeCount(QStringView text);
// The first `count` grapheme clusters of `text` (all of it when it is shorter).
QString firstGraphemes(QStringView text, int count);

// Keeps a text field at most `limit` grapheme clusters long: input at the limit is refused, and a
// longer text (pasted into a shorter one, or set by the program) is cut to the limit.
class GraphemeLimit : public QObject
{
    Q_OBJECT

public:
    static void apply(QLineEdit *field, int limit);
    static void apply(QPlainTextEdit *field, int limit);

private:
    GraphemeLimit(QObject *field, int limit, const QString &text);
    // The text to keep in place of `text`, and where its cursor goes; `typed` tells the user's
    // edits from a text the program set.
    std::pair<QString, int> limited(const QString &text, int cursor, bool typed) const;

    int m_limit;
    QString m_previous;
};

} // namespace tarvolin
