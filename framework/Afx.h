#pragma once

// The framework in one include.
#include "framework/CmdTarget.h"
#include "framework/ComPtr.h"
#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "framework/ListCtrl.h"
#include "framework/RuntimeClass.h"
#include "framework/SystemLibrary.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"
