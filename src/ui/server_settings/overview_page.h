// OverviewPage: the server's public face: name, icon, cover, description and who may invite,
// beside a preview of the card people see on an invite; the owner also deletes the server here.
// Edits wait for the save bar, which runs the pictures, the fields and the invite right in turn.
#pragma once

#include "ui/server_settings/overview_edits.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

namespace tarvolin {

class SaveBar;
class Workspace;

class OverviewPage : public QWidget
{
    Q_OBJECT

public:
    OverviewPage(Workspace &workspace, QString guildId, QWidget *parent = nullptr);

    const OverviewEdits &edits() const { return m_edits; }
    bool isDirty() const;
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &error() const { return m_error; }
    QLineEdit *nameField() const { return m_name; }
    QPlainTextEdit *aboutField() const { return m_about; }
    SaveBar *saveBar() const { return m_bar; }
    bool isSideBySide() const { return m_sideBySide; }
    int coverColumns() const { return m_coverColumns; }
    // The name the preview card shows.
    QString previewName() const;

    // What the controls do.
    void setNewIcon(Fitted picture);
    void removeIcon();
    void chooseScene(const QString &scene);
    void setCoverPicture(QByteArray bytes);
    void chooseEveryoneInvites(bool everyone);
    QCoro::Task<> save();
    void reset();
    QCoro::Task<> deleteServer();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    const GuildView *view() const;
    void changed();
    void rebuildParts();
    void arrange();
    QWidget *makeIconSection();
    QWidget *makeCoverSection();
    QWidget *makeInviteSection(const GuildView &view);
    QWidget *makeDeleteBox();
    QWidget *makePreview();
    QCoro::Task<> pickIcon();
    QCoro::Task<> pickCover();

    Workspace &m_ws;
    const QString m_guildId;
    OverviewEdits m_edits;
    bool m_saving = false;
    std::optional<QString> m_error;
    bool m_sideBySide = true;
    int m_coverColumns = 4;

    QScrollArea *m_scroll;
    QBoxLayout *m_columns;
    QWidget *m_form;
    QBoxLayout *m_formLayout;
    QLineEdit *m_name;
    QLabel *m_nameCount;
    QPlainTextEdit *m_about;
    QLabel *m_aboutCount;
    // The sections around the two fields, made anew on every change.
    QWidget *m_pictures = nullptr;
    QWidget *m_rest = nullptr;
    QWidget *m_preview = nullptr;
    SaveBar *m_bar;
};

} // namespace tarvolin
