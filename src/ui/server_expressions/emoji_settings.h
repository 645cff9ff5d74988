// EmojiSettings: the server settings page of the server's own emoji: the list with each emoji's
// picture, name and uploader, renaming in place, deleting, and uploading through the fit dialog
// and the new-emoji dialog.
#pragma once

#include "api/task_scope.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

namespace tarvolin {

class ExpressionPage;
class RenameBox;
class Workspace;
struct ServerEmoji;

class EmojiSettings : public QWidget
{
    Q_OBJECT

public:
    EmojiSettings(Workspace &workspace, QString guildId, QWidget *parent = nullptr);

    ExpressionPage *page() const { return m_page; }
    // The open name editor, or null.
    RenameBox *editor() const { return m_editor; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QString shape() const;
    QWidget *makeRow(const ServerEmoji &emoji, bool narrow);
    void rename(const ServerEmoji &emoji);
    void cancel();
    void save(const ServerEmoji &emoji);
    QCoro::Task<> remove(ServerEmoji emoji);
    QCoro::Task<> add();

    Workspace &m_ws;
    const QString m_guildId;
    ExpressionPage *m_page;
    QString m_editing;   // the emoji whose name is being edited; empty for none
    QString m_draft;     // the editor's text, kept over rebuilds
    RenameBox *m_editor = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
