// A plain titled stand-in for a pane whose screen is not built yet, titled in the language in
// force.
#pragma once

#include "l10n/texts.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tarvolin {

class PanePlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit PanePlaceholder(TextTable::Text titleText, QWidget *parent = nullptr);

    QString title() const;
    // Adds a button under the title; the pane's own actions (back, members, chat) stay usable.
    void addAction(TextTable::Text label, std::function<void()> action);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    struct Action
    {
        TextTable::Text label;
        QPushButton *button;
    };

    TextTable::Text m_text;
    QLabel *m_title;
    QList<Action> m_actions;
};

} // namespace tarvolin
