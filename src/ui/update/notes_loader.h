// Loads the release notes once and shows what a builder makes of them, a placeholder while the
// load runs, or the failure with a retry.
#pragma once

#include "api/task_scope.h"
#include "state/updates/release_notes.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QVBoxLayout;

namespace tarvolin {

class NotesLoader : public QWidget
{
    Q_OBJECT

public:
    // Makes the view of a loaded, non-empty list.
    using Builder = std::function<QWidget *(const QList<VersionNotes> &, QWidget *parent)>;

    // Reads through `changes` (the run's shared notes when null).
    NotesLoader(QUrl base, Builder builder, Changes *changes = nullptr, QWidget *parent = nullptr);

    // Starts a new load in place of the last one.
    void load();
    bool hasFailed() const { return m_failed; }

private:
    QCoro::Task<> run(int generation);
    void present(QWidget *content);
    QWidget *failedBox();
    QWidget *skeleton();

    QUrl m_base;
    Builder m_builder;
    Changes *m_changes;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
    int m_generation = 0;
    bool m_failed = false;
    TaskSlot m_loading;
};

} // namespace tarvolin
