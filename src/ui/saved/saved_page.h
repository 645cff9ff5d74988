// SavedPage: the account's saved messages on this device, newest first: each opens its place at
// the message or is removed from the list; an empty state when there are none.
#pragma once

#include "ui/saved/saved_row_look.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tarvolin {

class Workspace;

class SavedPage : public QWidget
{
    Q_OBJECT

public:
    // `onOpened` runs after a saved message was opened; `back`, given in the narrow layout,
    // returns to the side list.
    SavedPage(Workspace &workspace, std::function<void()> onOpened = {}, std::function<void()> back = {},
              QWidget *parent = nullptr);

    QString countLine() const;
    // The rows shown, newest first; empty when the empty state shows.
    QList<QWidget *> rows() const { return m_rows; }
    bool showsEmptyState() const { return m_empty != nullptr; }
    // Opens the row's message; an unavailable row does nothing.
    void open(int row);
    void remove(int row);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void colour();

    Workspace &m_workspace;
    std::function<void()> m_onOpened;
    std::function<void()> m_back;
    QLabel *m_count;
    QVBoxLayout *m_list;
    QWidget *m_empty = nullptr;
    QList<QWidget *> m_rows;
    QList<SavedRowLook> m_shown;   // what the rows say, so that an unrelated change keeps them
};

} // namespace tarvolin
