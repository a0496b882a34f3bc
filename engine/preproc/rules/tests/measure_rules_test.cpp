#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include "engine/preproc/paragraph_loader.h"
#include "engine/preproc/rules/coordinates_eras_names.h"
#include "engine/preproc/rules/rule_words.h"
TEST(Debug, Dump) {
        auto ctx = std::make_unique<NormaliserContext>();
        LoadParagraph(*ctx, "Lat. 45 deg N");
        BeginDictionaryWordReading(*ctx, 1);
        uint16_t a = 0;
        CheckLatLongAbbreviation(*ctx, 1, a);
        printf("acc %d count %d cap %d num2 %d t3 [%s] t4[%s]\n", a, ctx->wordCount, ctx->words.capitalised[1], IsNumberWord(*ctx, 2), TextOf(*ctx,3).c_str(), TextOf(*ctx,4).c_str());
}
