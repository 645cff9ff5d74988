// EditorBoard: the profile editor's board under or beside the preview, in two tabs: the showcase
// editor (or, while the server does not offer the showcase, its blocks to come as placeholders)
// and the own game activity.
#pragma once

#include <QWidget>

class QStackedWidget;

namespace tarvolin {

class ActivityTab;
class EditorBoardTabs;
class ProfileEdits;
class ShowcaseEditor;
class Workspace;

namespace editor_board {

// The placeholders' columns: the width divided by 232, from 1 to 4.
int columnsFor(int width);
qreal blockWidth(int width);

}  // namespace editor_board

class EditorBoard : public QWidget
{
    Q_OBJECT

public:
    EditorBoard(Workspace &workspace, ProfileEdits &edits, QWidget *parent = nullptr);

    // None while the server does not offer the showcase.
    ShowcaseEditor *showcaseEditor() const { return m_editor; }
    QWidget *placeholders() const { return m_placeholders; }
    // None until the "Activity" tab was first shown.
    ActivityTab *activity() const { return m_activity; }
    // Selects the "Activity" tab, as a tap on it does.
    void showActivity();
    // Follows the edits.
    void refresh();

private:
    void select(int tab);

    Workspace &m_ws;
    ProfileEdits &m_edits;
    QStackedWidget *m_pages;
    EditorBoardTabs *m_tabs = nullptr;
    ActivityTab *m_activity = nullptr;
    ShowcaseEditor *m_editor = nullptr;
    QWidget *m_placeholders = nullptr;
};

} // namespace tarvolin
