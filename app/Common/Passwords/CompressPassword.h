#pragma once

#include "app/Common/Passwords/ManagedObject.h"

/// A password that an earlier compression used, offered again by the compression sheet.
class CompressPassword : public passwords::ManagedObject {
private:
    friend class passwords::ManagedObjectContext;
    CompressPassword(passwords::ManagedObjectContext* context,
                     const std::shared_ptr<passwords::SerialThread>& thread)
        : ManagedObject(passwords::Entity::CompressPassword, context, thread) {}
};
