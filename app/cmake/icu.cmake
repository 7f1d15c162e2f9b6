# CLDR plural rules and locale canonicalisation come from ICU rather than hand-written tables.
find_package(ICU REQUIRED COMPONENTS uc i18n)
target_link_libraries(vorlan_app PRIVATE ICU::uc ICU::i18n)
