// Answers the message boxes that the code under test shows on this thread,
// as a user would: a helper thread finds each box, notes its text and
// presses the next button of its list (IDOK once the list is used up).
#ifndef TESSARY_DIALOG_ANSWERER_H
#define TESSARY_DIALOG_ANSWERER_H

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Polls the creating thread's windows every 20 ms from a helper thread, which the destructor stops
// and joins. The object must therefore be made on the thread that shows the boxes, and must live
// until the last one is answered. FindBox picks a visible dialog, FindText keeps the longest of
// its labels, and Run notes that text before it posts the answer. The list of texts is shared with
// the test's thread and guarded by the mutex.
class DialogAnswerer {
public:
    explicit DialogAnswerer(std::vector<int> answers = {})
        : m_answers(std::move(answers)), m_threadId(GetCurrentThreadId())
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~DialogAnswerer()
    {
        m_stop = true;
        m_thread.join();
    }
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }

private:
    static BOOL CALLBACK FindText(HWND h, LPARAM lp)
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
    static BOOL CALLBACK FindBox(HWND h, LPARAM lp)
    {
        char cls[32], title[128];
        GetClassNameA(h, cls, sizeof(cls));
        GetWindowTextA(h, title, sizeof(title));
        // #32770 is the system's window class for dialogs. The "Loading Image" one is passed over,
        // so it neither gets pressed nor uses up an answer.
        if (strcmp(cls, "#32770") == 0 && IsWindowVisible(h) && strcmp(title, "Loading Image") != 0) {
            *(HWND*)lp = h;
            return FALSE;
        }
        return TRUE;
    }
    void Run()
    {
        HWND last = NULL;
        while (!m_stop) {
            HWND box = NULL;
            EnumThreadWindows(m_threadId, FindBox, (LPARAM)&box);
            // A posted answer takes effect later, so the next poll may find the same box again;
            // without this check it would use up a second answer.
            if (box != NULL && box != last) {
                std::string text;
                EnumChildWindows(box, FindText, (LPARAM)&text);
                int answer = IDOK;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_texts.push_back(text);
                    if (m_next < m_answers.size())
                        answer = m_answers[m_next++];
                }
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), (LPARAM)GetDlgItem(box, answer));
                last = box;
            } else if (box == NULL) {
                // Once no box is up the handle is forgotten, since Windows may give the next box
                // the same one.
                last = NULL;
            }
            Sleep(20);
        }
    }

    std::vector<int> m_answers;
    size_t m_next = 0;
    std::vector<std::string> m_texts;
    std::mutex m_mutex;
    std::atomic<bool> m_stop{ false };
    DWORD m_threadId;
    std::thread m_thread;
};

#endif
