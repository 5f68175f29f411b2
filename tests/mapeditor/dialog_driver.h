// Works the next dialog with a given title that the code under test shows
// on this thread, as a user would: a helper thread waits for the dialog,
// then runs its steps against the live window (typing into edits, pressing
// buttons by posted clicks, reading what the dialog shows).
#ifndef TESSARY_DIALOG_DRIVER_H
#define TESSARY_DIALOG_DRIVER_H

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class DialogDriver {
public:
    DialogDriver(std::string title, std::function<void(HWND)> steps)
        : m_title(std::move(title)), m_steps(std::move(steps)), m_threadId(GetCurrentThreadId())
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~DialogDriver()
    {
        m_stop = true;
        m_thread.join();
    }
    bool Seen() const { return m_seen; }

    static std::string Text(HWND dlg, int id)
    {
        char text[1024] = "";
        SendMessageA(GetDlgItem(dlg, id), WM_GETTEXT, sizeof(text), (LPARAM)text);
        return text;
    }
    static std::string Title(HWND dlg)
    {
        char text[256] = "";
        SendMessageA(dlg, WM_GETTEXT, sizeof(text), (LPARAM)text);
        return text;
    }
    // Replaces the edit's text as typing would (the edit tells its dialog).
    static void Type(HWND dlg, int id, const char* text)
    {
        SendMessageA(GetDlgItem(dlg, id), WM_SETTEXT, 0, (LPARAM)text);
        Sleep(30);
    }
    // Types the characters at the end of the edit's text, key by key.
    static void Keys(HWND dlg, int id, const char* text)
    {
        HWND edit = GetDlgItem(dlg, id);
        SendMessageA(edit, EM_SETSEL, 0x7FFF, 0x7FFF);
        for (const char* p = text; *p; p++)
            SendMessageA(edit, WM_CHAR, (BYTE)*p, 1);
        Sleep(30);
    }
    static bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
    static bool Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
    static bool Checked(HWND dlg, int id) { return SendMessageA(GetDlgItem(dlg, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // A click on the button; a disabled button ignores it, as it would the mouse.
    static void Click(HWND dlg, int id)
    {
        PostMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0);
        Sleep(80);
    }
    // The message box the dialog opened, answered with the button; its text.
    std::string AnswerBox(int answer)
    {
        HWND box = NULL;
        for (int i = 0; i < 500 && box == NULL; i++) {
            box = FindDialog(m_threadId, NULL, m_dialog);
            if (box == NULL)
                Sleep(20);
        }
        if (box == NULL)
            return "";
        std::string text;
        for (int i = 0; i < 50 && text.empty(); i++) {
            Sleep(20);   // the box may be shown before its text is in
            EnumChildWindows(box, LongestText, (LPARAM)&text);
        }
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        Sleep(80);
        return text;
    }
    static bool IsOpen(HWND dlg) { return IsWindow(dlg) && IsWindowVisible(dlg); }

private:
    static BOOL CALLBACK LongestText(HWND h, LPARAM lp)
    {
        char cls[32], text[1024];
        GetClassNameA(h, cls, sizeof(cls));
        if (lstrcmpiA(cls, "Static") == 0 && GetWindowTextA(h, text, sizeof(text)) > 0) {
            std::string* best = (std::string*)lp;
            if (strlen(text) > best->size())
                *best = text;
        }
        return TRUE;
    }
    struct Search {
        const char* title;
        HWND except;
        HWND found;
    };
    static BOOL CALLBACK Find(HWND h, LPARAM lp)
    {
        Search* s = (Search*)lp;
        char cls[32], title[256];
        GetClassNameA(h, cls, sizeof(cls));
        GetWindowTextA(h, title, sizeof(title));
        if (strcmp(cls, "#32770") == 0 && IsWindowVisible(h) && h != s->except &&
            (s->title == NULL || s->title == std::string(title))) {
            s->found = h;
            return FALSE;
        }
        return TRUE;
    }
    static HWND FindDialog(DWORD threadId, const char* title, HWND except = NULL)
    {
        Search s = { title, except, NULL };
        EnumThreadWindows(threadId, Find, (LPARAM)&s);
        return s.found;
    }
    void Run()
    {
        while (!m_stop) {
            HWND dlg = FindDialog(m_threadId, m_title.c_str());
            if (dlg != NULL) {
                Sleep(50);   // the dialog finishes its start
                m_dialog = dlg;
                m_seen = true;
                m_steps(dlg);
                return;
            }
            Sleep(20);
        }
    }

    std::string m_title;
    std::function<void(HWND)> m_steps;
    DWORD m_threadId;
    HWND m_dialog = NULL;
    std::atomic<bool> m_seen{ false };
    std::atomic<bool> m_stop{ false };
    std::thread m_thread;
};

#endif
