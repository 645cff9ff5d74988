// EditorBoard: the profile editor's board under or beside the preview: the showcase editor, or
// while the server does not offer the showcase, its blocks to come as placeholders.
#pragma once

#include <QWidget>

namespace tarvolin {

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
    // Follows the edits.
    void refresh();

private:
    ProfileEdits &m_edits;
    ShowcaseEditor *m_editor = nullptr;
    QWidget *m_placeholders = nullptr;
};

} // namespace tarvolin
