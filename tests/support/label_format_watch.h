// Fails the running test when a label is shown or painted with its text format left to Qt's
// guess: a guessed format turns text from outside that looks like markup into HTML (and loads
// its images). Our own rich text sets Qt::RichText on purpose and escapes what it quotes.
#pragma once

#include <QEvent>
#include <QLabel>
#include <QObject>

#include <gtest/gtest.h>

namespace tarvolin {

class LabelFormatWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Paint)
            return false;
        const auto *label = qobject_cast<const QLabel *>(watched);
        // Qt's own tooltip label guesses by design (tooltips are escaped where they are set), and
        // so do the labels of its file dialog, which show only its own texts and file names.
        if (!label || label->textFormat() != Qt::AutoText || label->text().isEmpty()
            || label->inherits("QTipLabel") || insideFileDialog(label) || label->property(kReported).toBool())
            return false;
        const_cast<QLabel *>(label)->setProperty(kReported, true);
        const QObject *owner = label->parent();
        ADD_FAILURE() << "a label shows \"" << label->text().toStdString() << "\" in "
                      << (owner ? owner->metaObject()->className() : "no parent")
                      << " without setTextFormat(Qt::PlainText)";
        return false;
    }

private:
    static bool insideFileDialog(const QWidget *widget)
    {
        for (; widget; widget = widget->parentWidget()) {
            if (widget->inherits("QFileDialog"))
                return true;
        }
        return false;
    }

    static constexpr char kReported[] = "labelFormatReported";
};

} // namespace tarvolin
