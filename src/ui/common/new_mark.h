// NewMark: a small "new" label over the lower-right corner of a view that shows something not yet
// saved. Not shown, it is the view alone; shown, it makes room for the label beyond the view.
#pragma once

#include <QWidget>

namespace tarvolin {

class NewMark : public QWidget
{
    Q_OBJECT

public:
    // Takes `child` over.
    NewMark(bool shown, const QString &label, QWidget *child, QWidget *parent = nullptr);

    bool isMarkShown() const { return m_shown; }
    void setMarkShown(bool shown);
    QWidget *child() const { return m_child; }
    // The label, a child standing over the view's corner; hidden when the mark is not shown.
    QWidget *label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Label;

    int overhang() const;
    void place();

    bool m_shown;
    QWidget *m_child;
    Label *m_label;
};

} // namespace tarvolin
