; The keyboard matrix on screen: every frame all 11 rows are read through
; the PPI, and row r is drawn on screen row 1 + 2r as its number, its byte
; in hexadecimal and its eight bits from bit 7 to bit 0 (0 is held). Any
; change of the matrix toggles the key click; each press of CAPS toggles
; the CAPS lamp. Both go through the PPI's bit set/reset.
;
; RAM: C000h 'V' once the first frame is drawn; C100h-C10Ah the rows as
; last read; C110h 1 while the lamp is lit; C111h the click's level.
        include "video.inc"
        include "machine.inc"

BORDER          equ 05h
rows            equ records
lamp_lit        equ records + 10h
click_level     equ records + 11h
caps_row        equ 6
caps_bit        equ 3

start:
        di
        call text_screen
        ld hl, rows
        ld b, 11
        ld a, 0FFh
clear_rows:
        ld (hl), a
        inc hl
        djnz clear_rows
        xor a
        ld (lamp_lit), a
        ld (click_level), a
        ld a, 0Dh               ; port C bit 6 set: the lamp off
        out (0ABh), a
        ld a, 0Eh               ; bit 7 reset: the click low
        out (0ABh), a
        ; The row numbers.
        ld b, 1
        xor a
numbers:
        push af
        ld c, 1
        call text_at
        pop af
        push af
        call print_digit
        pop af
        inc b
        inc b
        inc a
        cp 11
        jr nz, numbers

frame:
        call wait_frame
        ; Read the rows; D counts the ones that changed.
        ld hl, rows
        ld c, 0
        ld d, 0
read_row:
        in a, (0AAh)
        and 0F0h
        or c
        out (0AAh), a
        in a, (0A9h)
        cp (hl)
        jr z, row_same
        inc d
        ld e, a
        ld a, c
        cp caps_row
        ld a, e
        call z, caps_change
row_same:
        ld (hl), a
        inc hl
        inc c
        ld a, c
        cp 11
        jr nz, read_row
        ld a, d
        or a
        jr z, draw
        ld a, (click_level)
        xor 1
        ld (click_level), a
        or 0Eh
        out (0ABh), a
draw:
        ld hl, rows
        ld b, 1
draw_row:
        push hl
        ld c, 4
        call text_at
        pop hl
        ld a, (hl)
        call print_hex
        ld a, 20h
        out (vdp_data), a
        out (vdp_data), a
        ld e, (hl)
        ld d, 8
draw_bit:
        xor a
        rlc e
        adc a, 30h
        out (vdp_data), a
        dec d
        jr nz, draw_bit
        inc hl
        inc b
        inc b
        ld a, b
        cp 23
        jr nz, draw_row
        ld a, 'V'
        ld (finished), a
        jr frame

; Row 6 changed from (HL) to A: a CAPS press toggles the lamp. Keeps A.
caps_change:
        push af
        bit caps_bit, a
        jr nz, caps_done        ; up now
        ld a, (hl)
        bit caps_bit, a
        jr z, caps_done         ; was down already
        ld a, (lamp_lit)
        xor 1
        ld (lamp_lit), a
        ld a, 0Dh               ; lit: bit 6 reset (0Ch); off: set (0Dh)
        jr z, caps_set
        dec a
caps_set:
        out (0ABh), a
caps_done:
        pop af
        ret

        cartridge_end
