/*
 * Finds the handler for a message by walking the maps from the most derived class to the root,
 * whose null base ends the walk.
 */
#include "framework/CmdTarget.h"

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), nullptr};

const MessageMap* CCmdTarget::GetThisMessageMap()
{
    static const MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}

static bool Matches(const MessageMapEntry& e, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (e.message != message)
        return false;
    // The low word of wParam is the control or command id, the high word the notification code;
    // both must match.
    if (message == WM_COMMAND)
        return e.id == LOWORD(wParam) && e.code == HIWORD(wParam);
    if (message == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        return hdr != nullptr && e.id == hdr->idFrom && e.code == hdr->code;
    }
    return true;
}

bool CCmdTarget::DispatchToMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    for (const MessageMap* map = GetMessageMap(); map != nullptr;
         map = map->baseMap ? map->baseMap() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e->call != nullptr; ++e) {
            // A handler that returns false doesn't end the search: later rows and then the base
            // maps still get their turn.
            if (Matches(*e, message, wParam, lParam) && e->call(this, wParam, lParam, result))
                return true;
        }
    }
    return false;
}

bool CCmdTarget::OnCmdMsg(UINT id, UINT code, WPARAM, LPARAM lParam, LRESULT& result)
{
    return DispatchToMessageMap(WM_COMMAND, MAKEWPARAM(id, code), lParam, result);
}
