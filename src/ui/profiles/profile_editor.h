// ProfileEditor: the dialog in which the user edits the main profile or the profile on one
// server, with a live preview; edits wait for the save bar, and the dialog will not close or
// switch profile while they are unsaved.
#pragma once

#include "api/task_scope.h"
#include "ui/profiles/editor_layout.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QScrollArea;

namespace tarvolin {

class EditorBoard;
class EditorPreview;
class EditorSide;
class ProfileEdits;
class SaveBar;
class UnsavedGuard;
class Workspace;

class ProfileEditor : public QDialog
{
    Q_OBJECT

public:
    ProfileEditor(Workspace &workspace, std::optional<QString> guildId, QWidget *parent = nullptr);

    ProfileEdits &edits() const { return *m_edits; }
    EditorSide *side() const { return m_side; }
    EditorPreview *preview() const { return m_preview; }
    EditorBoard *board() const { return m_board; }
    SaveBar *saveBar() const { return m_bar; }
    editor_layout::Columns columns() const { return m_columns; }

    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void refresh();
    void save();
    void switchTo(std::optional<QString> guildId);

    Workspace &m_ws;
    ProfileEdits *m_edits;
    UnsavedGuard *m_guard;
    EditorSide *m_side;
    EditorPreview *m_preview;
    EditorBoard *m_board;
    QScrollArea *m_scroll;
    SaveBar *m_bar;
    QWidget *m_close;
    QWidget *m_header;   // the title row of the one-column form
    editor_layout::Columns m_columns = editor_layout::Columns::Two;
    TaskScope m_tasks;
};

// Opens the editor over the context's window; a server the store does not hold opens the main
// profile.
void openProfileEditor(QWidget *context, Workspace &workspace, std::optional<QString> guildId = std::nullopt);

} // namespace tarvolin
