// The windowing layer: windows, messages, dialogs, controls, menus, drawing
// on a surface of character cells, on a terminal or headless.
#pragma once
#include "platform/user/dialog.h"
#include "platform/user/filedlg.h"
#include "platform/user/gdi.h"
#include "platform/user/help.h"
#include "platform/user/keys.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/msgbox.h"
#include "platform/user/owner_draw.h"
#include "platform/user/resources.h"
#include "platform/user/session.h"
#include "platform/user/styles.h"
#include "platform/user/types.h"
#include "platform/user/window.h"
