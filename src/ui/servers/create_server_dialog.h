// CreateServerDialog: the create face of the add-server dialog. The user starts a server of
// their own, from a built-in template or from a server file, names it, may give it an icon and
// creates it. Once the server is made it is opened and the dialog closes, even when loading it
// or setting its icon then fails: what failed is told, and no second server is made.
#pragma once

#include "api/task_scope.h"
#include "state/store/server_file.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tarvolin {

class IconAction;
class ThemedLabel;
class Workspace;

class CreateServerDialog : public QWidget
{
    Q_OBJECT

public:
    enum class Step { Pick, Name, BadFile };

    explicit CreateServerDialog(Workspace &workspace, QWidget *parent = nullptr);

    // The form where the window has room: 480 by 600.
    QSize sizeHint() const override;
    // Its own height while shown, nothing while another page of its dialog shows.
    int heightForWidth(int width) const override;

    Step step() const { return m_step; }
    const std::optional<TemplatePreview> &preview() const { return m_preview; }
    const std::optional<QString> &file() const { return m_file; }
    bool isBusy() const { return m_busy; }
    QString errorText() const { return m_error; }
    QString title() const;
    QLineEdit *nameField() const { return m_name; }
    QPushButton *createButton() const { return m_create; }
    const QList<TemplatePreview> &templates() const { return m_templates; }

    // An own server without a template.
    void choose(std::optional<TemplatePreview> preview, std::optional<QString> file = std::nullopt);
    void back();
    void setIcon(QByteArray bytes);
    // Reads the server file at `path`: the name step when it is accepted, else the bad-file step.
    void importFile(const QString &path);
    QCoro::Task<> import();
    QCoro::Task<> load();
    QCoro::Task<> create();

Q_SIGNALS:
    void joinRequested();
    // Close the add-server dialog; `notice` is what to tell the user once it is closed.
    void closeRequested(const QString &notice);

private:
    QCoro::Task<> pickIcon();
    QWidget *makePick();
    QWidget *makeName();
    QWidget *makeBadFile();
    void fillTemplates();
    void fillName();
    void refresh();
    void finish(const QString &notice);

    enum class Load { Loading, Failed, Done };

    Workspace &m_ws;
    Step m_step = Step::Pick;
    std::optional<TemplatePreview> m_preview;
    std::optional<QString> m_file;
    std::optional<QByteArray> m_icon;
    bool m_busy = false;
    QString m_error;
    Load m_load = Load::Loading;
    QList<TemplatePreview> m_templates;

    IconAction *m_backArrow;
    QLabel *m_title;
    QStackedWidget *m_steps;
    QWidget *m_pick;
    QWidget *m_namePage;
    QWidget *m_badFile;
    QVBoxLayout *m_templateRows;
    QVBoxLayout *m_nameTop;
    QVBoxLayout *m_nameBottom;
    QToolButton *m_iconPick;
    QLineEdit *m_name;
    ThemedLabel *m_errorLine;
    QWidget *m_pickFoot;
    QWidget *m_stepFoot;
    QPushButton *m_create;
    QPointer<QPushButton> m_another;   // on the name step of an imported file
    TaskScope m_tasks;
};

} // namespace tarvolin
