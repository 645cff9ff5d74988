// Built only by the layers test: the chat may not see the shell, so this must not compile.
#include "ui/shell/shell.h"
