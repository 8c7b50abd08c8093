; Sprites over a Graphic I screen of one pattern in black and grey, inside
; a cyan border: one of the attribute tables below, noise patterns (and a
; few plain ones), in the size and magnification of SIZE.
; Symbols: SIZE (register 1's bits 1-0), TABLE (0-3, the table below).
        include "video.inc"

start:
        di
        graphic1_registers 07h
        ld hl, 0000h
        ld bc, 8
        ld a, 3Ch
        call fill_vram
        ld hl, 2000h
        ld bc, 1
        ld a, 0E1h
        call fill_vram
        ld hl, 1800h
        ld bc, 0300h
        xor a
        call fill_vram
        ld hl, 3800h
        ld bc, 0780h
        ld de, 0F00Dh
        call noise_to_vram
        ; Patterns F0h-FFh: F0h two pixels at the right, F1h four, F2h all.
        ld hl, plain_patterns
        ld de, 3F80h
        ld bc, 24
        call copy_to_vram
        ld hl, tables + TABLE * 128
        ld de, 1B00h
        ld bc, 128
        call copy_to_vram
        set_register 1, 0C0h + SIZE
        jp finish

plain_patterns:
        db 03h, 03h, 03h, 03h, 03h, 03h, 03h, 03h
        db 0Fh, 0Fh, 0Fh, 0Fh, 0Fh, 0Fh, 0Fh, 0Fh
        db 0FFh, 0FFh, 0FFh, 0FFh, 0FFh, 0FFh, 0FFh, 0FFh

; Y, X, pattern, early clock (80h) + colour.
tables:
; 0: every case at once.
        db 20, 30, 1, 2         ; 0 and 1 overlap
        db 24, 36, 2, 3
        db 250, 60, 3, 4        ; partly off the top
        db 240, 90, 4, 5        ; further off the top
        db 60, 20, 5, 80h + 6   ; early clock, partly or wholly off the left
        db 70, 28, 6, 80h + 8
        db 80, 250, 7, 9        ; off the right edge
        db 100, 0, 8, 10        ; at the left edge
        db 120, 40, 9, 11       ; 8-13 on the same lines: 12 is the fifth
        db 120, 70, 10, 12
        db 120, 100, 11, 13
        db 120, 130, 12, 15
        db 120, 160, 13, 2
        db 120, 190, 14, 3
        db 0, 128, 15, 0        ; transparent, over 15
        db 2, 130, 16, 15
        db 255, 200, 17, 4      ; top line on line 0
        db 150, 120, 18, 5
        db 160, 10, 19, 6
        db 160, 50, 20, 8
        db 165, 90, 21, 9
        db 170, 130, 22, 10
        db 175, 170, 23, 11
        db 180, 210, 24, 12
        db 185, 240, 25, 13     ; partly off the bottom
        db 188, 20, 26, 15
        db 140, 140, 27, 2
        db 142, 144, 28, 3
        db 144, 148, 29, 4
        db 146, 152, 30, 5
        db 40, 100, 31, 80h + 6 ; early clock, wholly on the screen
        db 45, 180, 32, 8
; 1: the same, ended at sprite 6.
        db 20, 30, 1, 2
        db 24, 36, 2, 3
        db 250, 60, 3, 4
        db 240, 90, 4, 5
        db 60, 20, 5, 80h + 6
        db 70, 28, 6, 80h + 8
        db 208, 250, 7, 9
        db 100, 0, 8, 10
        ds 96, 0
; 2: two transparent sprites over each other, alone.
        db 50, 50, 0F2h, 0
        db 53, 53, 0F2h, 0
        db 208, 0, 0, 0
        ds 116, 0
; 3: sprites over each other only beyond the right and the left edges.
        db 50, 250, 0F0h, 4
        db 50, 252, 0F1h, 5
        db 90, 0, 0F2h, 80h + 6
        db 90, 4, 0F2h, 80h + 8
        db 208, 0, 0, 0
        ds 108, 0

        cartridge_end
