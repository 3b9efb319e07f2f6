#include "discovery/EnclosureModelRows.h"

// Later rows win where two share a key.
const ModelNameRow kEnclosureMarketingNameRows[19] = {
    {"12G BACKPLANE   ", "12G SAS Drive Backplane"},
    {"6G BACKPLANE    ", "6G SAS Drive Backplane"},
    {"2 BAY BACKPLANE ", "2-Bay SFF Drive Backplane"},
    {"4 BAY BACKPLANE ", "4-Bay LFF Drive Backplane"},
    {"8 BAY BACKPLANE ", "8-Bay SFF Drive Backplane"},
    {"VELAR NVME BP   ", "Velar NVMe Drive Backplane"},
    {"VELAR DE12 SAS  ", "Velar DE12 SAS Drive Enclosure"},
    {"VELAR DE24 SAS  ", "Velar DE24 SAS Drive Enclosure"},
    {"VELAR DE24 SAS2 ", "Velar DE24 SAS Drive Enclosure"},
    {"VELAR DE24 SASX ", "Velar DE24 SAS Expansion Enclosure"},
    {"VELAR DE25 SAS  ", "Velar DE25 SFF Drive Enclosure"},
    {"VELAR DE60 SAS  ", "Velar DE60 High-Density Enclosure"},
    {"VELAR BLADE PT  ", "Velar Blade Pass-Through Enclosure"},
    {"VELAR TAPE SHELF", "Velar Tape Array Shelf"},
    {"QZ_QE1200", "Velar QE1200 SAS Disk Enclosure"},
    {"QZ_QE1250", "Velar QE1250 SAS Disk Enclosure"},
    {"QZ_QE2400", "Velar QE2400 12G Disk Enclosure"},
    {"QZ_QE2450", "Velar QE2450 12G Disk Enclosure"},
    {"QZ_QE7000", "Velar QE7000 High-Density Enclosure"},
};

// clang-format off
const ModelNameRow kSepMarketingNameRows[10] = {
    {"12G BACKPLANE   ", "12G Backplane Processor"},
    {"6G BACKPLANE    ", "6G Backplane Processor"},
    {"8 BAY BACKPLANE ", "8-Bay Backplane Processor"},
    {"VELAR NVME BP   ", "NVMe Backplane Processor"},
    {"VELAR DE12 SAS  ", "DE12 Enclosure Processor"},
    {"VELAR DE24 SAS  ", "DE24 Enclosure Processor"},
    {"VELAR DE24 SAS2 ", "DE24 Enclosure Processor"},
    {"VELAR DE25 SAS  ", "DE25 Enclosure Processor"},
    {"VELAR QE1200 SAS", "QE1200 Enclosure Processor"},
    {"VELAR QE2450 12G", "QE2450 Enclosure Processor"},
};
// clang-format on
