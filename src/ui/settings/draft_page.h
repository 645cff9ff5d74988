// DraftPage: one settings page with its pending values. It owns the page's Drafts, through which
// the controls below it report their edits, and lays a SaveBar over the page's bottom while
// anything is pending or the last save failed.
#pragma once

#include "api/task_scope.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace tarvolin {

class Drafts;
class SaveBar;

class DraftPage : public QWidget
{
    Q_OBJECT

public:
    // The sentence for a failed save that is not Worded.
    using Explain = std::function<QString(std::exception_ptr)>;
    // Makes the page's content with the page as its parent.
    using Builder = std::function<QWidget *(QWidget *parent)>;

    DraftPage(const Builder &content, Explain explain, QWidget *parent = nullptr);

    Drafts &drafts() const { return *m_drafts; }
    QWidget *content() const { return m_content; }
    SaveBar *saveBar() const { return m_bar; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &error() const { return m_error; }

    // What the bar's "Save" runs.
    QCoro::Task<> save();
    // What the bar's "Reset" runs.
    void reset();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void arrange();

    Drafts *m_drafts;
    Explain m_explain;
    QWidget *m_content;
    SaveBar *m_bar;
    bool m_saving = false;
    std::optional<QString> m_error;
    TaskScope m_tasks;
};

} // namespace tarvolin
