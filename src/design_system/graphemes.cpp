#include "design_system/graphemes.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

namespace tarvolin {

namespace {

// The length in UTF-16 units of the first `count` clusters, and how many clusters there were.
std::pair<qsizetype, int> clusterPrefix(QStringView text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    int clusters = 0;
    qsizetype end = 0;
    while (clusters < count) {
        qsizetype next = finder.toNextBoundary();
        // Next to Indic letters the finder also breaks between the halves of a surrogate pair;
        // such a break is no boundary, and half a character is no cluster.
        while (next > 0 && next < text.size() && text[next - 1].isHighSurrogate()
               && text[next].isLowSurrogate())
            next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++clusters;
    }
    return {end, clusters};
}

}  // namespace

int graphemeCount(QStringView text)
{
    return clusterPrefix(text, std::numeric_limits<int>::max()).second;
}

QString firstGraphemes(QStringView text, int count)
{
    return text.left(clusterPrefix(text, std::max(0, count)).first).toString();
}

GraphemeLimit::GraphemeLimit(QObject *field, int limit, const QString &text)
    : QObject(field), m_limit(limit), m_previous(text)
{
}

std::pair<QString, int> GraphemeLimit::limited(const QString &text, int cursor, bool typed) const
{
    if (graphemeCount(text) <= m_limit)
        return {text, cursor};
    if (typed && graphemeCount(m_previous) == m_limit) {
        // Input at the limit is refused; the cursor stays where the input began.
        const int inserted = int(text.size() - m_previous.size());
        return {m_previous, std::clamp(cursor - inserted, 0, int(m_previous.size()))};
    }
    const QString cut = firstGraphemes(text, m_limit);
    return {cut, std::min(cursor, int(cut.size()))};
}

void GraphemeLimit::apply(QLineEdit *field, int limit)
{
    auto *guard = new GraphemeLimit(field, limit, QString());
    const auto keep = [field, guard](const QString &text) {
        const auto [kept, cursor] = guard->limited(text, field->cursorPosition(), field->isModified());
        guard->m_previous = kept;
        if (kept != text) {
            field->setText(kept);
            field->setCursorPosition(cursor);
        }
    };
    connect(field, &QLineEdit::textChanged, guard, keep);
    keep(field->text());
}

void GraphemeLimit::apply(QPlainTextEdit *field, int limit)
{
    auto *guard = new GraphemeLimit(field, limit, QString());
    const auto keep = [field, guard] {
        const QString text = field->toPlainText();
        const auto [kept, cursor] = guard->limited(text, field->textCursor().position(),
                                                   field->document()->isModified());
        guard->m_previous = kept;
        if (kept != text) {
            field->setPlainText(kept);
            QTextCursor moved = field->textCursor();
            moved.setPosition(cursor);
            field->setTextCursor(moved);
        }
    };
    connect(field, &QPlainTextEdit::textChanged, guard, keep);
    keep();
}

} // namespace tarvolin
