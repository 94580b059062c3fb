#pragma once

#include "app/Common/Passwords/Record.h"

/// One password of the password book, tried by every extraction.
class PassowrdNote : public passwords::Record {
private:
    friend class passwords::BookContext;
    PassowrdNote(passwords::BookContext* context, const std::shared_ptr<passwords::SerialThread>& thread)
        : Record(passwords::Entity::PassowrdNote, context, thread) {}
};
