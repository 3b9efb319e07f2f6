# The whole-program tests run mediascan-sim as a user meets it.
add_dependencies(test_mediascan mediascan-sim)
target_compile_definitions(test_mediascan PRIVATE DRX_MEDIASCAN_SIM="$<TARGET_FILE:mediascan-sim>")
