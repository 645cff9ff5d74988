// AboutPage: the program's name and version, a manual update check with the download and
// installation through the shared Updater, and the notes of every version.
#pragma once

#include "api/task_scope.h"
#include "state/updates/release_notes.h"
#include "state/updates/updater.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QBoxLayout;
class QPushButton;

namespace tarvolin {

class ProgressLine;
class ToneLabel;

class AboutPage : public QWidget
{
    Q_OBJECT

public:
    // Reads the notes through `changes` (the run's shared notes when null).
    explicit AboutPage(QUrl base, Changes *changes = nullptr, QWidget *parent = nullptr);

    // "Check for updates".
    void ask();
    Updater *updater() const { return m_updater; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> check();
    void refresh();
    void place();

    QUrl m_base;
    bool m_checking = false;
    std::optional<ReleaseCheck> m_last;
    QPointer<Updater> m_updater;
    ToneLabel *m_status;
    QPushButton *m_action;
    ProgressLine *m_bar;
    QPushButton *m_fromSite;
    QBoxLayout *m_row;
    QBoxLayout *m_box;
    TaskScope m_tasks;
};

} // namespace tarvolin
