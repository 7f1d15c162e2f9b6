# The donation sheet's payment marks, drawn at build time by our own small program so that no
# picture file is kept in the repository; compiled in as :/vorlan/assets/payment-logos/<name>.png.
qt_add_executable(vorlan_payment_logos ${PROJECT_SOURCE_DIR}/tools/payment_logos/main.cpp)
target_link_libraries(vorlan_payment_logos PRIVATE Qt6::Gui)
target_compile_options(vorlan_payment_logos PRIVATE ${VORLAN_WARNINGS})
target_compile_definitions(vorlan_payment_logos PRIVATE ${VORLAN_QT_DEFINES})
set_target_properties(vorlan_payment_logos PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(vorlan_payment_logos_out ${CMAKE_CURRENT_BINARY_DIR}/generated/payment)
set(vorlan_payment_logo_files "")
foreach(name IN ITEMS bkash nagad prime-bank binance usdt usdt-trc20 usdt-bnb)
  list(APPEND vorlan_payment_logo_files ${vorlan_payment_logos_out}/assets/payment-logos/${name}.png)
endforeach()
add_custom_command(
  OUTPUT ${vorlan_payment_logo_files}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:vorlan_payment_logos> ${vorlan_payment_logos_out}/assets/payment-logos
  DEPENDS vorlan_payment_logos ${PROJECT_SOURCE_DIR}/tools/payment_logos/main.cpp
  COMMENT "Drawing the payment marks"
  VERBATIM)
set_source_files_properties(${vorlan_payment_logo_files} PROPERTIES GENERATED TRUE)

qt_add_resources(vorlan_app vorlan_payment_logos
  PREFIX /vorlan
  BASE ${vorlan_payment_logos_out}
  FILES ${vorlan_payment_logo_files})
