/*
 * Shows either the picker or the page, with the reminder row above when it is due. IntroFlow holds
 * the state; its changed() runs refresh(), which compares what should show with what exists and
 * builds or drops only the difference. The picker and the row report choices back to the flow
 * through callbacks, whose stores run in m_tasks. A failed store comes back as a toast.
 */
#include "ui/first_steps/first_steps_pane.h"

#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/common/toast.h"
#include "ui/first_steps/first_steps.h"
#include "ui/first_steps/first_steps_metrics.h"
#include "ui/first_steps/first_steps_row.h"
#include "ui/first_steps/intro_flow.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

using namespace first_steps_metrics;

// `page` must not be null: it is reparented and laid out here at once. The closing refresh() sets
// the first view, since no signal has come yet.
FirstStepsPane::FirstStepsPane(Workspace &workspace, QWidget *page, std::function<void(FirstGoal)> onGoal,
                               bool findsTeams, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_flow(new IntroFlow(workspace, this)), m_page(page),
      m_onGoal(std::move(onGoal)), m_findsTeams(findsTeams)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pickerArea = new QWidget(this);
    auto *centre = new QVBoxLayout(m_pickerArea);
    centre->setContentsMargins(padding, padding, padding, padding);
    column->addWidget(m_pickerArea, 1);
    page->setParent(this);
    column->addWidget(page, 1);
    connect(m_flow, &IntroFlow::changed, this, &FirstStepsPane::refresh);
    connect(m_flow, &IntroFlow::failed, this, [this](const QString &sentence) { toast(this, sentence); });
    refresh();
}

void FirstStepsPane::later()
{
    m_tasks.start([&] { return m_flow->later(); }, QStringLiteral("ui: first steps later"));
}

void FirstStepsPane::refresh()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    const bool picker = m_flow->showsPicker();
    if (picker && !m_picker) {
        // The team goal needs both m_findsTeams and the account's feature. They are read when the
        // picker is built, so a later change shows only in the next picker.
        m_picker = new FirstSteps(
            [this](FirstGoal goal) {
                m_tasks.start([&] { return m_flow->go(); }, QStringLiteral("ui: first steps go"));
                // The goal is carried out without awaiting the store of "done".
                m_onGoal(goal);
            },
            [this] { later(); }, m_findsTeams && m_ws.account().hasFeature(Feature::GameSessions),
            m_pickerArea);
        auto *centre = static_cast<QVBoxLayout *>(m_pickerArea->layout());
        centre->addWidget(m_picker, 0, Qt::AlignHCenter | Qt::AlignTop);
        centre->addStretch();
    } else if (!picker && m_picker) {
        // Later: the picker may be running the slot that led here.
        m_picker->hide();
        m_picker->deleteLater();
        // The stretch is the last item. Left behind, it would stand above the next picker and push
        // it down.
        if (QLayoutItem *stretch = m_pickerArea->layout()->takeAt(m_pickerArea->layout()->count() - 1))
            delete stretch;
    }
    m_pickerArea->setVisible(picker);
    m_page->setVisible(!picker);

    const bool row = m_flow->showsRow();
    if (row && !m_row) {
        m_row = new FirstStepsRow([this] { m_flow->openFromRow(); },
                                  [this] {
                                      m_tasks.start([&] { return m_flow->dismiss(); },
                                                    QStringLiteral("ui: first steps dismiss"));
                                  },
                                  this);
        column->insertWidget(0, m_row);
    } else if (!row && m_row) {
        // openFromRow() emits changed() directly, so this can run inside the row's own mouse or
        // key handler; deleting the row here would destroy it under that call.
        m_row->hide();
        m_row->deleteLater();
    }
}

} // namespace tarvolin
