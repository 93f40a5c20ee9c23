/*
 * Checks that a DocumentPaintingHost answers by index out of the document it was built over. The
 * test puts an entry into each list it looks at, then compares the host's answers with the
 * document's own data, first at index 0 and then at indices outside the lists.
 */
#include "app/document/DocumentPaintingHost.h"

#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentPaintingHost, NamesAndSpectraByIndex) {
    DocumentFixture f;
    CVarnexDoc& doc = f.doc;
    doc.Coordinates.push_back(std::make_unique<CVarnexDocCoordinate>());
    doc.Coordinates.back()->Name = "TDC1";
    doc.CoordinateSets.push_back(std::make_unique<CVarnexDocCoordinateSet>());
    doc.CoordinateSets.back()->Name = "Anodes";
    doc.Conditions.push_back(std::make_unique<CVarnexDocCondition>());
    doc.Conditions.back()->Name = "Gate";
    doc.Spectra.push_back(std::make_unique<CVarnexDocSpectrum>());
    doc.DistortionDivisor = 3;

    const DocumentPaintingHost host(doc);
    std::string name;
    EXPECT_TRUE(host.GetCoordinateName(0, name));
    EXPECT_EQ(name, "TDC1");
    EXPECT_TRUE(host.GetCoordinateSetName(0, name));
    EXPECT_EQ(name, "Anodes");
    EXPECT_TRUE(host.GetConditionName(0, name));
    EXPECT_EQ(name, "Gate");
    EXPECT_EQ(host.GetDistortionDivisor(), 3);
    EXPECT_EQ(host.GetConditionCount(), 1);
    // Pointers are compared, not contents: the host has to hand out the document's own object
    // rather than a copy.
    EXPECT_EQ(host.GetCondition(0), doc.Conditions[0].get());
    EXPECT_EQ(host.GetSpectrum(0), doc.Spectra[0].get());
    // Indices that name nothing, "NONE" and "ALWAYS" among them.
    for (std::int32_t i : {-1, 1, 0x7FFFFFFF}) {
        // The name lookups fill a string passed by reference, so it gets a marker first: a failed
        // lookup must return false and also leave that string untouched.
        name = "kept";
        EXPECT_FALSE(host.GetCoordinateName(i, name));
        EXPECT_FALSE(host.GetCoordinateSetName(i, name));
        EXPECT_FALSE(host.GetConditionName(i, name));
        EXPECT_EQ(name, "kept");
        EXPECT_EQ(host.GetCondition(i), nullptr);
        EXPECT_EQ(host.GetSpectrum(i), nullptr);
    }
}

}  // namespace
