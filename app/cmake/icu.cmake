# Locale canonicalisation comes from ICU rather than hand-written alias tables.
find_package(ICU REQUIRED COMPONENTS uc)
target_link_libraries(vorlan_app PRIVATE ICU::uc)
