#pragma once

#include <windows.h>

#include "framework/RuntimeClass.h"

class CCmdTarget;

// One row of a message map. `call` casts the target to the class that owns the
// map and runs its handler; it returns false to let the message go on to the
// next map in the chain (or to the system's default handling).
struct MessageMapEntry {
    UINT message;
    UINT code; // notification code for WM_COMMAND and WM_NOTIFY rows
    UINT id;   // control or command id for WM_COMMAND and WM_NOTIFY rows
    bool (*call)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT& result);
};

struct MessageMap {
    const MessageMap* (*baseMap)();
    const MessageMapEntry* entries; // ends with a row whose `call` is null
};

// Anything that answers messages or commands through a message map.
class CCmdTarget : public CObject {
public:
    virtual const MessageMap* GetMessageMap() const { return GetThisMessageMap(); }

    // Runs the first matching handler of this object's map chain.
    bool DispatchToMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Finds the handler of a command (WM_COMMAND row) in this object's maps.
    virtual bool OnCmdMsg(UINT id, UINT code, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    static const MessageMap* GetThisMessageMap();
};

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const MessageMap* GetThisMessageMap();                                                  \
                                                                                                   \
public:                                                                                            \
    const MessageMap* GetMessageMap() const override;                                              \
                                                                                                   \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }             \
    const MessageMap* theClass::GetThisMessageMap()                                               \
    {                                                                                              \
        using ThisClass = theClass;                                                                \
        using TheBaseClass = baseClass;                                                            \
        static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                          \
    {0, 0, 0, nullptr}                                                                             \
    }                                                                                              \
    ;                                                                                              \
    static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};                     \
    return &map;                                                                                   \
    }

#define AFX_TARGET static_cast<ThisClass*>(target)

// WM_COMMAND from a menu, accelerator or button with the given id.
#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, 0, static_cast<UINT>(id),                                                         \
     [](CCmdTarget* target, WPARAM, LPARAM, LRESULT& result) {                                     \
         (AFX_TARGET->*(memberFxn))();                                                             \
         result = 0;                                                                               \
         return true;                                                                              \
     }},

#define ON_BN_CLICKED(id, memberFxn)                                                               \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id),                                                \
     [](CCmdTarget* target, WPARAM, LPARAM, LRESULT& result) {                                     \
         (AFX_TARGET->*(memberFxn))();                                                             \
         result = 0;                                                                               \
         return true;                                                                              \
     }},

// WM_NOTIFY: memberFxn(NMHDR*, LRESULT*).
#define ON_NOTIFY(notifyCode, id, memberFxn)                                                       \
    {WM_NOTIFY, static_cast<UINT>(notifyCode), static_cast<UINT>(id),                              \
     [](CCmdTarget* target, WPARAM, LPARAM lParam, LRESULT& result) {                              \
         result = 0;                                                                               \
         (AFX_TARGET->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), &result);                    \
         return true;                                                                              \
     }},
