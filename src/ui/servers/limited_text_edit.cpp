/*
 * Holds the text to its limit by cutting it after each change instead of refusing input:
 * textChanged runs clip(), which trims the tail if needed and then rewrites the counter. Lengths
 * are UTF-16 units, so an emoji stored as a surrogate pair counts as two.
 */
#include "ui/servers/limited_text_edit.h"

#include "design_system/palette.h"
#include "ui/servers/servers_metrics.h"
#include "ui/settings/settings_text.h"

#include <QFontMetrics>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tarvolin {

LimitedTextEdit::LimitedTextEdit(int limit, int maxLines, QWidget *parent)
    : QWidget(parent), m_limit(limit), m_edit(new QPlainTextEdit(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(servers_metrics::hintGap);
    m_edit->setTabChangesFocus(true);
    const int line = QFontMetrics(m_edit->font()).lineSpacing();
    const int frame = 2 * (m_edit->frameWidth() + int(m_edit->document()->documentMargin())) + 2 * tokens::fieldPaddingY;
    m_edit->setMinimumHeight(line + frame);
    // With a 20 pixel line, a 30 pixel frame and 5 lines, the field may be 50 to 130 pixels high.
    m_edit->setMaximumHeight(maxLines * line + frame);
    column->addWidget(m_edit);
    m_counter = settingsLabel(QString(), servers_metrics::hint, &TarvolinPalette::textMuted, this);
    m_counter->setAlignment(Qt::AlignRight);
    column->addWidget(m_counter);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::clip);
    clip();
}

QString LimitedTextEdit::counterText() const
{
    return QStringLiteral("%1/%2").arg(text().size()).arg(m_limit);
}

void LimitedTextEdit::clip()
{
    QString whole = m_edit->toPlainText();
    if (whole.size() > m_limit) {
        // With a limit of 10 and a pair at indexes 9 and 10, index 9 is a high surrogate, so 9
        // units stay and the counter reads 9/10.
        int keep = m_limit;
        // Never leave half of a surrogate pair behind.
        if (whole.at(keep - 1).isHighSurrogate())
            --keep;
        // Removing the tail would emit textChanged again and re-enter clip().
        const QSignalBlocker blocker(m_edit);
        QTextCursor cursor(m_edit->document());
        cursor.setPosition(keep);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_edit->moveCursor(QTextCursor::End);
    }
    m_counter->setText(counterText());
}

} // namespace tarvolin
