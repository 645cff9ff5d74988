// VersionView: one release's notes — heading, date, the changes for this platform as New,
// Improved and Fixed, and a folded block with the changes meant only for other platforms.
#pragma once

#include "state/updates/release_notes.h"

#include <QWidget>

class QPushButton;

namespace tarvolin {

class ThemedIcon;
class ToneLabel;

// The three kinds of change of one Notes, each under its marker and name.
class KindsView : public QWidget
{
    Q_OBJECT

public:
    explicit KindsView(const Notes &notes, QWidget *parent = nullptr);
};

class VersionView : public QWidget
{
    Q_OBJECT

public:
    explicit VersionView(const VersionNotes &notes, QWidget *parent = nullptr);

    bool isOthersOpen() const { return m_othersOpen; }
    void setOthersOpen(bool open);

    // The language code for picking notes: the active language's.
    static QString language();
    // The long date with the month in words, in the active language.
    static QString longDate(const QDateTime &date);

private:
    QPushButton *m_othersHeader = nullptr;
    ToneLabel *m_othersText = nullptr;
    ThemedIcon *m_othersChevron = nullptr;
    QWidget *m_others = nullptr;
    QString m_closedText;
    QString m_openText;
    bool m_othersOpen = false;
};

} // namespace tarvolin
