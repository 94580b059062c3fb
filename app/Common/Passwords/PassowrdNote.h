#pragma once

#include "app/Common/Passwords/ManagedObject.h"

/// One password of the password book, tried by every extraction.
class PassowrdNote : public passwords::ManagedObject {
private:
    friend class passwords::ManagedObjectContext;
    PassowrdNote(passwords::ManagedObjectContext* context,
                 const std::shared_ptr<passwords::SerialThread>& thread)
        : ManagedObject(passwords::Entity::PassowrdNote, context, thread) {}
};
