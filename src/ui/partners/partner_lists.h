// The secondary lists of partner matching and the one way they open: all games of the suggested
// person (to pick the game the card shows), the people saved for later and the people excluded.
// A sheet opens as the panel on the right from 600 px of window width, else from the bottom.
#pragma once

#include "api/models/partner_records.h"
#include "api/task_scope.h"

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace tarvolin {

class Workspace;

// Shows `content` as the side panel or as a bottom sheet; completes when it closes.
QCoro::Task<> openPartnerSheet(QWidget *context, QWidget *content);
// Closes the sheet or panel that holds `inside`.
void closePartnerSheet(QWidget *inside);
// The heading of a sheet: the text, at most two lines, and the close action.
QWidget *partnerSheetTitle(const QString &text, QWidget *parent);
void openAllGames(QWidget *context, const Suggestion &suggestion, Workspace &workspace);
void openSaved(QWidget *context, Workspace &workspace);

class AllGames : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype kPage = 24;

    AllGames(Workspace &workspace, Suggestion suggestion, QWidget *parent = nullptr);

    qsizetype listed() const { return m_listed; }
    // The games shown as rows now.
    QList<PartnerGame> selection() const;

private:
    void load();
    QCoro::Task<> loading();
    QCoro::Task<> more();
    QCoro::Task<> search(QString text);
    void rebuild();

    Workspace &m_ws;
    Suggestion m_suggestion;
    std::optional<QList<PartnerGame>> m_games;
    bool m_failed = false;
    qsizetype m_listed = kPage;
    QLineEdit *m_searchField;
    QWidget *m_count;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    QWidget *m_body;
    QWidget *m_error = nullptr;
    TaskScope m_tasks;
};

class SavedPeople : public QWidget
{
    Q_OBJECT

public:
    explicit SavedPeople(Workspace &workspace, QWidget *parent = nullptr);

private:
    void rebuild();
    QCoro::Task<> bringBack(PartnerPerson person);

    Workspace &m_ws;
    QWidget *m_rows;
    TaskScope m_tasks;
};

class ExcludedPage : public QWidget
{
    Q_OBJECT

public:
    ExcludedPage(Workspace &workspace, std::function<void()> onBack, QWidget *parent = nullptr);

private:
    void rebuild();

    Workspace &m_ws;
    QWidget *m_rows;
    TaskScope m_tasks;
};

} // namespace tarvolin
