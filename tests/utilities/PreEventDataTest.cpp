/*
 * Checks that LMFPreEventData starts with its three words at zero, copies them by value on
 * construction and assignment, and can be destroyed through a base pointer.
 */
#include "utilities/PreEventData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PreEventData, FreshCopiedAndAssigned) {
    const LMFPreEventData fresh;
    EXPECT_EQ(fresh.Word1, 0u);
    EXPECT_EQ(fresh.Word2, 0u);
    EXPECT_EQ(fresh.Word3, 0u);

    LMFPreEventData source;
    source.Word1 = 1;
    // With all 64 bits set, a copy through a narrower type would show.
    source.Word2 = 0xFFFFFFFFFFFFFFFFull;
    source.Word3 = 0x0123456789ABCDEFull;
    const LMFPreEventData copy(source);
    EXPECT_EQ(copy.Word1, 1u);
    EXPECT_EQ(copy.Word2, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(copy.Word3, 0x0123456789ABCDEFull);

    LMFPreEventData target;
    LMFPreEventData& result = (target = source);
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(target.Word3, source.Word3);
    source.Word3 = 5;
    EXPECT_EQ(target.Word3, 0x0123456789ABCDEFull) << "a copy, not a view";
}

TEST(PreEventData, DeletedThroughItsVirtualDestructor) {
    // Derived records of modules are deleted through the base class.
    static int destroyed = 0;
    struct Derived : LMFPreEventData {
        // The override stops compiling if the base destructor loses its virtual; the counter shows
        // that the derived destructor really ran.
        ~Derived() override { ++destroyed; }
    };
    std::unique_ptr<LMFPreEventData> p = std::make_unique<Derived>();
    p.reset();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
