// PickerLayer: the transparent barrier over the whole window that holds the expression picker
// beside its anchor; a press outside the panel or Escape closes it, and so does a pick without
// Shift. It follows the window's size.
#pragma once

#include "ui/expressions/expression_picker.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tarvolin {

class PickerLayer : public QWidget
{
    Q_OBJECT

public:
    // `context` is the control that asked; its window holds the layer.
    static PickerLayer *open(QWidget *context, Workspace &store, PickerCalls calls);

    ExpressionPicker *picker() const { return m_picker; }
    // Closes the panel and the layer.
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PickerLayer(QWidget *window, std::optional<QRect> anchor);
    void place();

    std::optional<QRect> m_anchor;
    ExpressionPicker *m_picker = nullptr;
    QPointer<QWidget> m_focusBefore;
};

} // namespace tarvolin
