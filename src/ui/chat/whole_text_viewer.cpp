/*
 * Shows one text in a modal dialog with a read-only, scrolling field and a Close button. openOver
 * creates the dialog and opens it without blocking the caller. The constructor passes the text
 * through shownText, which breaks overlong lines before the field receives them.
 */
#include "ui/chat/whole_text_viewer.h"

#include "l10n/l10n.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/markdown_spans.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

WholeTextViewer::WholeTextViewer(const QString &text, QWidget *parent) : QDialog(parent)
{
    const L10n &l10n = L10n::of();
    setModal(true);
    setWindowTitle(l10n.wholeMessage());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(chat_metrics::wholeTextMargins);
    auto *shown = new QPlainTextEdit(this);
    shown->setReadOnly(true);
    shown->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    shown->setFont(codeFont(14));
    shown->setPlainText(shownText(text));
    column->addWidget(shown);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(l10n.close());
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(chat_metrics::wholeTextSize);
}

void WholeTextViewer::openOver(QWidget *parent, const QString &text)
{
    auto *viewer = new WholeTextViewer(text, parent ? parent->window() : nullptr);
    // Nobody keeps the pointer, so the viewer must delete itself on closing.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->QDialog::open();
}

QString WholeTextViewer::shownText(const QString &text)
{
    QString shown;
    shown.reserve(text.size() + text.size() / kLineLength);
    qsizetype line = 0;   // characters since the last line break
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            shown += c;
            line = 0;
            continue;
        }
        // Breaks just before the character that would exceed the limit: 4001 characters without a
        // break become lines of 2000, 2000 and 1. A low surrogate stays with its other half, so
        // such a line may reach 2001.
        if (line >= kLineLength && !c.isLowSurrogate()) {
            shown += u'\n';
            line = 0;
        }
        shown += c;
        ++line;
    }
    return shown;
}

} // namespace tarvolin
