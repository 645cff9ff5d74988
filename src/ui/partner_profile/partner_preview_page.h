// PartnerPreviewPage: "How others see me": the account's own partner card as a stranger is shown
// it, asked of the server once, with what differs from a real suggestion.
#pragma once

#include "api/models/partner_records.h"
#include "api/task_scope.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace tarvolin {

class SettingsBody;
class Workspace;

class PartnerPreviewPage : public QWidget
{
    Q_OBJECT

public:
    enum class State { Loading, Failed, Done };

    PartnerPreviewPage(Workspace &workspace, std::function<void()> back, std::function<void()> openPrivacy,
                       QWidget *parent = nullptr);

    State state() const { return m_state; }
    // Asks again, after a failure.
    void retry();

private:
    QCoro::Task<> load();
    void show();

    Workspace &m_ws;
    std::function<void()> m_back;
    std::function<void()> m_openPrivacy;
    State m_state = State::Loading;
    std::pair<std::optional<Suggestion>, bool> m_card;
    QWidget *m_content;
    QVBoxLayout *m_column;
    TaskScope m_tasks;
};

} // namespace tarvolin
