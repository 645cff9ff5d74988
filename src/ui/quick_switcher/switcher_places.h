// Every place of the signed-in account that the quick switcher can go to, in list order: the
// conversations (never the requests), the text channels of the servers in rail order, then the
// friends who have no one-to-one conversation yet.
#pragma once

#include "ui/quick_switcher/switcher_rows.h"

class Workspace;

// Each place's open action goes through the store; it does nothing once the store is gone.
QList<SwitcherPlace> switcherPlaces(Workspace &workspace);
