#pragma once

#include "app/Common/Passwords/Record.h"

/// A password that an earlier compression used, offered again by the compression sheet.
class CompressPassword : public passwords::Record {
private:
    friend class passwords::BookContext;
    CompressPassword(passwords::BookContext* context, const std::shared_ptr<passwords::SerialThread>& thread)
        : Record(passwords::Entity::CompressPassword, context, thread) {}
};
