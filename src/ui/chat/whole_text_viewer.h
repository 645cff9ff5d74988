// WholeTextViewer: the whole text of a message too long for the list, as plain text that scrolls,
// so that a text of megabytes is read without being laid out at once.
#pragma once

#include <QDialog>
#include <QString>

namespace tarvolin {

class WholeTextViewer : public QDialog
{
    Q_OBJECT

public:
    explicit WholeTextViewer(const QString &text, QWidget *parent = nullptr);

    // Opens a viewer of `text` over `parent`'s window; it goes when closed.
    static void openOver(QWidget *parent, const QString &text);

    // The text as the viewer holds it: a line longer than kLineLength is broken, since the
    // viewer lays out whole lines.
    static QString shownText(const QString &text);
    static constexpr qsizetype kLineLength = 2000;
};

} // namespace tarvolin
