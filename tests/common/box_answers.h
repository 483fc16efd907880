// Questions answered as a user would click them; the boxes are still recorded.
#pragma once
#include "platform/msgbox.h"

// While one lives, every Yes/No question gets the answer given and every other box OK.
class ScopedBoxAnswer {
public:
    explicit ScopedBoxAnswer(int answer)
    {
        answer_ = answer;
        plat_message_box_set_handler(Answer);
        plat_message_box_set_headless(false);
    }
    ~ScopedBoxAnswer()
    {
        plat_message_box_set_headless(true);
        plat_message_box_set_handler(nullptr);
    }
    ScopedBoxAnswer(const ScopedBoxAnswer&) = delete;
    ScopedBoxAnswer& operator=(const ScopedBoxAnswer&) = delete;

private:
    static inline int answer_ = PLAT_ANSWER_YES;
    static int Answer(const char*, const char*, int, int buttons)
    {
        return buttons == PLAT_BUTTONS_YES_NO || buttons == PLAT_BUTTONS_YES_NO_CANCEL
                   ? answer_
                   : PLAT_ANSWER_OK;
    }
};
