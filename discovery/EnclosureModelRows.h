#pragma once
// Display names of the enclosure and enclosure-processor models, keyed by the
// 16-character inquiry product identification as the box reports it (blank
// padded) or by the product code of a model family.

struct ModelNameRow {
    const char* key;
    const char* name;
};

extern const ModelNameRow kEnclosureMarketingNameRows[19];
extern const ModelNameRow kSepMarketingNameRows[10];
