// The kernel stand-in: everything the system asks of the Windows kernel.
#pragma once
#include "platform/kernel/directories.h"
#include "platform/kernel/doserror.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/oemansi.h"
#include "platform/kernel/process.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/settings.h"
#include "platform/kernel/tempname.h"
