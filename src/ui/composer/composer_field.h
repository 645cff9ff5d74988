// The composer's text field: grows from one to eight lines, draws the time plates marked, hands
// each key-down to the composer first and tells it every edit and caret move.
#pragma once

#include <QPlainTextEdit>

namespace tarvolin {

class ComposerModel;
class PlateHighlighter;

class ComposerField : public QPlainTextEdit
{
    Q_OBJECT

public:
    ComposerField(ComposerModel &model, QWidget *parent = nullptr);

    // Left inner margin: none beside the "Add" button, some without it.
    void setLeftMargin(int margin);
    // The height that shows the text, one to eight lines; `inset` above and below.
    void setInset(int inset);
    int lineHeight() const;
    // The hint shown while the field is empty: one line, cut with an ellipsis to the field.
    void setHint(const QString &hint);
    const QString &hint() const { return m_hint; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Takes the model's value when the composer set it.
    void take();
    void tell(bool typed);
    // Grows with the text up to eight lines.
    void fit();
    // The lines the text takes at the field's width.
    int lineCount() const;
    void restyle();
    void fitHint();

    ComposerModel &m_model;
    PlateHighlighter *m_plates;
    bool m_taking = false;
    bool m_typed = false;
    int m_inset = 4;
    int m_left = 0;
    QString m_hint;
};

} // namespace tarvolin
