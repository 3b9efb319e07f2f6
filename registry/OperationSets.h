#pragma once
// The library's run-once start-up and the four operation sets an application
// enables. Every routine may be called any number of times, in any order;
// each enabling routine first registers the group its operations belong to.

// Core model, command module and firmware-update registrations, once.
void initializeKeelLibrary();
void registerConfigurationOperations();
void registerDiscoveryOperations();
void registerDiagnosticOperations();

void enableConfigurationOperations();
void enableOfflineOperations();
void enableDiagnosticOperations();
void enableDiscoveryOperations();
